#include "page_style/media_queries.h"
