#include "page_style/color_values.h"
