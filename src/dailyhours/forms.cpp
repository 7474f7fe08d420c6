/*
 * Registers the computation window and the daily-hours register with the form registry, one call
 * each.
 */
#include "dailyhours/forms.h"

#include "dailyhours/frmcalcored.h"
#include "dailyhours/frmoredip.h"
#include "framework/formregistry.h"

namespace dailyhours {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmCalcOreD>();
    registry.registerForm<FrmOreDip>();
}

}  // namespace dailyhours
