// Addresses of linked and imported sheets, resolved as a browser resolves them for a page opened
// from a file.
#include "page_style/sheet_address.h"

#include <gtest/gtest.h>

namespace colvane::css {
namespace {

using Kind = SheetAddress::Kind;

struct AddressCase {
    const char* address;
    Kind kind;
    const char* path = "";
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << '"' << c.address << '"'; }

const BaseLocation kPage{true, "/site/pages"};

class SheetAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SheetAddressTest, Resolves) {
    const AddressCase& c = GetParam();
    const SheetAddress resolved = ResolveSheetAddress(c.address, kPage);
    EXPECT_EQ(resolved.kind, c.kind);
    EXPECT_EQ(resolved.path.string(), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SheetAddressTest,
    ::testing::Values(AddressCase{"site.css", Kind::Local, "/site/pages/site.css"},
                      AddressCase{" \t../css/site.css\n", Kind::Local, "/site/css/site.css"},
                      AddressCase{"./a/./b/../c.css", Kind::Local, "/site/pages/a/c.css"},
                      AddressCase{"css\\site.css", Kind::Local, "/site/pages/css/site.css"},
                      AddressCase{"my%20site.css?v=2#x", Kind::Local, "/site/pages/my site.css"},
                      AddressCase{"c%2", Kind::Local, "/site/pages/c%2"},
                      AddressCase{"si\nte.css", Kind::Local, "/site/pages/site.css"},
                      AddressCase{"/abs/site.css", Kind::Local, "/abs/site.css"},
                      AddressCase{"file:///abs/site.css", Kind::Local, "/abs/site.css"},
                      AddressCase{"FILE://localhost/abs/x.css", Kind::Local, "/abs/x.css"},
                      AddressCase{"file:rel.css", Kind::Local, "/site/pages/rel.css"},
                      AddressCase{"file://server/share/x.css", Kind::NotLocal},
                      AddressCase{"//cdn.example.com/x.css", Kind::NotLocal},
                      AddressCase{"https://example.com/x.css", Kind::NotLocal},
                      AddressCase{"data:text/css,a{}", Kind::NotLocal},
                      AddressCase{"c:/x.css", Kind::NotLocal},
                      AddressCase{"", Kind::None},
                      AddressCase{"  ", Kind::None},
                      AddressCase{"?query", Kind::None},
                      AddressCase{"#fragment", Kind::None}));

TEST(BaseLocation, FolderOfTheBase) {
    EXPECT_EQ(ResolveBaseLocation("sub/", kPage).folder.string(), "/site/pages/sub/");
    EXPECT_EQ(ResolveBaseLocation("sub/index.html", kPage).folder.string(), "/site/pages/sub");
    EXPECT_EQ(ResolveBaseLocation("file:///other/", kPage).folder.string(), "/other/");
    EXPECT_EQ(ResolveBaseLocation("", kPage).folder.string(), "/site/pages");
    EXPECT_FALSE(ResolveBaseLocation("https://example.com/", kPage).local);
}

TEST(BaseLocation, RemoteBaseMakesRelativeAddressesRemote) {
    const BaseLocation remote = ResolveBaseLocation("https://example.com/", kPage);
    EXPECT_EQ(ResolveSheetAddress("site.css", remote).kind, Kind::NotLocal);
    EXPECT_EQ(ResolveSheetAddress("/site.css", remote).kind, Kind::NotLocal);
    EXPECT_EQ(ResolveSheetAddress("file:///abs/x.css", remote).path.string(), "/abs/x.css");
}

}  // namespace
}  // namespace colvane::css
