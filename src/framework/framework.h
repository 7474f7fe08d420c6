#pragma once

// Everything of the form framework in one include.

#include "framework/archiveform.h"
#include "framework/catalogue.h"
#include "framework/commands.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/formactivation.h"
#include "framework/formarchivio.h"
#include "framework/formhooks.h"
#include "framework/formregistry.h"
#include "framework/formstate.h"
#include "framework/gridmodel.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/paths.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "framework/waitcursor.h"
