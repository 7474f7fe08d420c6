/*
 * Holds the single registry of the program, built on first use.
 */
#include "framework/formregistry.h"

namespace framework {

FormRegistry& FormRegistry::instance() {
    static FormRegistry registry;
    return registry;
}

}  // namespace framework
