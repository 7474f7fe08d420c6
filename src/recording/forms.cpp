/*
 * Hands each of the three recording form types, FrmMovimenti, FrmOreLav and FrmOrdini, to the
 * given form registry.
 */
#include "recording/forms.h"

#include "framework/formregistry.h"
#include "recording/frmmovimenti.h"
#include "recording/frmordini.h"
#include "recording/frmorelav.h"

namespace recording {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmMovimenti>();
    registry.registerForm<FrmOreLav>();
    registry.registerForm<FrmOrdini>();
}

}  // namespace recording
