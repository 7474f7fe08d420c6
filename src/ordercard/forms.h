#pragma once

namespace framework {
class FormRegistry;
}

namespace ordercard {

// The windows of the order time card: frmviscartord.
void registerForms(framework::FormRegistry& registry);

}  // namespace ordercard
