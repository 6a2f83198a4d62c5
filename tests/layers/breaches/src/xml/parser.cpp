#include "xml/parser.h"
#include <libxml/parser.h>
#include "tables/sheet.h"
