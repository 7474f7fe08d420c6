#pragma once

namespace framework {
class FormRegistry;
}

namespace dailyhours {

// The windows of the employees' daily hours: the computation window
// frmcalcored and the register frmoredip.
void registerForms(framework::FormRegistry& registry);

}  // namespace dailyhours
