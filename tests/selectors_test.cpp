#include "page_style/selectors.h"
