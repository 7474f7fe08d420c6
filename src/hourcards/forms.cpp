#include "hourcards/forms.h"

#include "framework/formregistry.h"
#include "hourcards/frmstafogpre.h"

namespace hourcards {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmStaFogPre>();
}

}  // namespace hourcards
