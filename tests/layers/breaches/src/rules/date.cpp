// Reading the filesystem in a comment is no breach; the header name is.
#include "rules/date.h"
  #  include   <sys/stat.h>
#include <filesystem>
#include <libxml/parser.h>
