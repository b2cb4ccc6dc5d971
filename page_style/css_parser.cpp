#include "page_style/css_parser.h"
