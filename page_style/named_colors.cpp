#include "page_style/named_colors.h"
