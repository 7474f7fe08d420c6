#pragma once

namespace framework {
class FormRegistry;
}

namespace shell {

// Registers the windows of the subsystems this program is built with.
void registerBuiltForms(framework::FormRegistry& registry);

}  // namespace shell
