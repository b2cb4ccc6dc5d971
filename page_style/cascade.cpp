#include "page_style/cascade.h"
