#include "page_style/css_tokenizer.h"
