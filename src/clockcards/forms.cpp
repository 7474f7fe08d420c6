/*
 * Makes the two card windows, FrmVisCartDip and FrmStCartDip, known to the given form registry.
 */
#include "clockcards/forms.h"

#include "clockcards/frmstcartdip.h"
#include "clockcards/frmviscartdip.h"
#include "framework/formregistry.h"

namespace clockcards {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmVisCartDip>();
    registry.registerForm<FrmStCartDip>();
}

}  // namespace clockcards
