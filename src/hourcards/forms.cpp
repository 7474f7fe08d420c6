#include "hourcards/forms.h"

#include "framework/formregistry.h"

namespace hourcards {

void registerForms(framework::FormRegistry& registry) {
    (void)registry;
}

}  // namespace hourcards
