#include <libxml/xmlwriter.h>
#include "app/run.h"
#include <windows.h>
