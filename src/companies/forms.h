#pragma once

namespace framework {
class FormRegistry;
}

namespace companies {

// The windows of the companies: the company register and the company data form.
void registerForms(framework::FormRegistry& registry);

}  // namespace companies
