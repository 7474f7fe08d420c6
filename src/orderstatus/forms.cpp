/*
 * Registers the order-status window, FrmStatus, with the given form registry.
 */
#include "orderstatus/forms.h"

#include "framework/formregistry.h"
#include "orderstatus/frmstatus.h"

namespace orderstatus {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmStatus>();
}

}  // namespace orderstatus
