#pragma once

namespace shell {
class FormRegistry;
}

namespace calculation {

// The windows of the work-time calculation, for the main window: the
// calculation window frmelabore (menu item mnuElab, side-panel button 3).
void registerForms(shell::FormRegistry& registry);

}  // namespace calculation
