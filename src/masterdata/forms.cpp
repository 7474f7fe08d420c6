#include "masterdata/forms.h"

#include "framework/formregistry.h"
#include "masterdata/frmcalendario.h"

namespace masterdata {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmCalendario>();
}

}  // namespace masterdata
