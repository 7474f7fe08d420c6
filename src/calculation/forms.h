#pragma once

namespace framework {
class FormRegistry;
}

namespace calculation {

// The windows of the work-time calculation: the calculation window frmelabore and the purge window frmazzdatip.
void registerForms(framework::FormRegistry& registry);

}  // namespace calculation
