/*
 * Holds the program's one registry, made on first use as a function-local static.
 */
#include "shell/formregistry.h"

namespace shell {

FormRegistry& FormRegistry::instance() {
    static FormRegistry registry;
    return registry;
}

}  // namespace shell
