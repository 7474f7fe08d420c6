/*
 * Registers the order time card's single window, FrmVisCartOrd, with the form registry.
 */
#include "ordercard/forms.h"

#include "framework/formregistry.h"
#include "ordercard/frmviscartord.h"

namespace ordercard {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmVisCartOrd>();
}

}  // namespace ordercard
