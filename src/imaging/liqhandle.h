/*
 * Each libimagequant handle type gets a std::unique_ptr alias whose deleter calls the matching
 * liq_*_destroy function, so a handle is freed exactly once, when its owner is destroyed or reset.
 */
#pragma once

// Owners of libimagequant's handles; included by the library's own sources only.

#include <libimagequant.h>

#include <memory>

// unique_ptr calls a deleter only for a non-null pointer, so these destroy functions never receive
// null from an owner.
struct LiqAttrDeleter
{
    void operator()(liq_attr *p) const { liq_attr_destroy(p); }
};
struct LiqImageDeleter
{
    void operator()(liq_image *p) const { liq_image_destroy(p); }
};
struct LiqHistogramDeleter
{
    void operator()(liq_histogram *p) const { liq_histogram_destroy(p); }
};
struct LiqResultDeleter
{
    void operator()(liq_result *p) const { liq_result_destroy(p); }
};

using LiqAttr = std::unique_ptr<liq_attr, LiqAttrDeleter>;
using LiqImage = std::unique_ptr<liq_image, LiqImageDeleter>;
using LiqHistogram = std::unique_ptr<liq_histogram, LiqHistogramDeleter>;
using LiqResult = std::unique_ptr<liq_result, LiqResultDeleter>;
