#include "page_style/supports.h"
