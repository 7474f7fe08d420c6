/*
 * Registers both calculation windows, FrmElabore and FrmAzzDatip, with the given form registry.
 */
#include "calculation/forms.h"

#include "calculation/frmazzdatip.h"
#include "calculation/frmelabore.h"
#include "framework/formregistry.h"

namespace calculation {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmElabore>();
    registry.registerForm<FrmAzzDatip>();
}

}  // namespace calculation
