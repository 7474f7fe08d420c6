#pragma once

namespace framework {
class FormRegistry;
}

namespace recording {
// The windows of the orders and clock movements.
void registerForms(framework::FormRegistry& registry);
}  // namespace recording
