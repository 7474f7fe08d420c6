/*
 * Adds the attendance-sheet window and both hour-card windows to the form registry, each
 * registered by its type.
 */
#include "hourcards/forms.h"

#include "framework/formregistry.h"
#include "hourcards/frmstafogpre.h"
#include "hourcards/frmstcartored.h"
#include "hourcards/frmviscartored.h"

namespace hourcards {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmStaFogPre>();
    registry.registerForm<FrmVisCartOreD>();
    registry.registerForm<FrmStCartOreD>();
}

}  // namespace hourcards
