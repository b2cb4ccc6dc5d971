#include "page_style/page_colors.h"
