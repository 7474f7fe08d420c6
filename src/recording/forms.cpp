#include "recording/forms.h"

#include "framework/formregistry.h"
#include "recording/frmmovimenti.h"

namespace recording {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmMovimenti>();
}

}  // namespace recording
