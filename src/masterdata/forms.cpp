/*
 * Adds the six master-data window classes to the given form registry, with one registerForm call
 * per window, so that the registry knows each of them.
 */
#include "masterdata/forms.h"

#include "framework/formregistry.h"
#include "masterdata/frmcalendario.h"
#include "masterdata/frmcausali.h"
#include "masterdata/frmdipend.h"
#include "masterdata/frmorari.h"
#include "masterdata/frmtabelle.h"
#include "masterdata/frmtipitabelle.h"

namespace masterdata {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmCalendario>();
    registry.registerForm<FrmCausali>();
    registry.registerForm<FrmDipend>();
    registry.registerForm<FrmOrari>();
    registry.registerForm<FrmTabelle>();
    registry.registerForm<FrmTipiTabelle>();
}

}  // namespace masterdata
