#pragma once

namespace framework {
class FormRegistry;
}

namespace masterdata {

// The windows of the master data: employees, schedules, holiday calendar,
// reasons, table types and coded tables.
void registerForms(framework::FormRegistry& registry);

}  // namespace masterdata
