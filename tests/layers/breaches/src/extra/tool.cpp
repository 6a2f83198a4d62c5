#include "base/text.h"
#include <libxml/tree.h>
