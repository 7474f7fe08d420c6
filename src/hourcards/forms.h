#pragma once

namespace framework {
class FormRegistry;
}

namespace hourcards {

// The windows of the hour cards and of the attendance sheets.
void registerForms(framework::FormRegistry& registry);

}  // namespace hourcards
