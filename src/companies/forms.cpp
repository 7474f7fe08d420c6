#include "companies/forms.h"

#include "companies/frmdatiditta.h"
#include "framework/formregistry.h"

namespace companies {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmDatiDitta>();
}

}  // namespace companies
