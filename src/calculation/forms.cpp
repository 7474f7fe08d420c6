#include "calculation/forms.h"

#include "calculation/frmelabore.h"
#include "shell/formregistry.h"

namespace calculation {

void registerForms(shell::FormRegistry& registry) {
    // By form name: "Calcolo ore" is also the word of the daily-hours calculation.
    registry.registerForm(QStringLiteral("frmelabore"), [] { return new FrmElabore(); });
}

}  // namespace calculation
