/*
 * Registers the company register window and the company data form with the given form registry.
 */
#include "companies/forms.h"

#include "companies/frmdatiditta.h"
#include "companies/frmselditta.h"
#include "framework/formregistry.h"

namespace companies {

void registerForms(framework::FormRegistry& registry) {
    registry.registerForm<FrmSelDitta>();
    registry.registerForm<FrmDatiDitta>();
}

}  // namespace companies
