#include "platform/file.h"
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include "base/text.h"
#include "config/config.h"
