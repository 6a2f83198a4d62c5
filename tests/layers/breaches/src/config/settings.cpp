#include "config/settings.h"
#include "rules/date.h"
#include <libxml/tree.h>
