#include "dailyhours/forms.h"

#include "dailyhours/frmcalcored.h"
#include "framework/formregistry.h"

namespace dailyhours {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmCalcOreD>();
}

}  // namespace dailyhours
