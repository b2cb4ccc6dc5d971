#include "page_style/legacy_colors.h"
