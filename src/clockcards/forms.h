#pragma once

namespace framework {
class FormRegistry;
}

namespace clockcards {

// The windows of the clock-mark time cards: the employee time card
// frmviscartdip and the marks-and-hours print frmstcartdip.
void registerForms(framework::FormRegistry& registry);

}  // namespace clockcards
