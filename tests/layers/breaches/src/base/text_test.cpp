#include "base/text.h"
#include "testing/scratch.h"
#include <unistd.h>
#include <filesystem>
#include "document/document.h"
