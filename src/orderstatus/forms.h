#pragma once

namespace framework {
class FormRegistry;
}

namespace orderstatus {

// The windows of the order status: frmstatus.
void registerForms(framework::FormRegistry& registry);

}  // namespace orderstatus
