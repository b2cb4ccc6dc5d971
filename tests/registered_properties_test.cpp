/*
 * Runs CascadeTest over pages whose only moving part is an @property rule for --c, each case
 * naming the element to read and the colour it must end with. The first suite covers what a valid
 * registration changes: a type check that falls back to the initial value, whether the link
 * inherits, the initial and inherit keywords, the universal '*' syntax, and which of several
 * registrations wins by source order, layer order or a false @media. The second suite lists
 * registrations the cascade must ignore, each built with Registered so that ignoring one shows as
 * lime.
 */
#include "page_style/registered_properties.h"
#include "tests/cascade_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace colvane::css {
namespace {

using namespace cascade_fixture;

// The body sets its colour and the custom property --c; the link shows var(--c). A registration
// that is ignored leaves --c inherited (lime); one wrongly taken gives red, or #123456 where the
// link's colour becomes invalid at computed-value time.
std::string Registered(std::string rules) {
    // The registration text goes first, ahead of the style rules it affects. Traced: with
    // 'inherits: false; initial-value: red' the link does not take the body's lime and gets red,
    // #ff0000, while 'inherits: true' passes lime down, #00ff00. In LastValidRegistrationWins the
    // second registration (inherits false, red) replaces the first, so the result is red; had the
    // first one stayed, lime would have reached the link.
    return rules + " body { color: #123456; --c: lime } a { color: var(--c) }";
}

// @property: syntax, inheritance and initial value.
INSTANTIATE_TEST_SUITE_P(
    RegisteredProperties, CascadeTest,
    testing::Values(
        Case{"InitialValueWhereNothingSetsIt",
             {.css = "@property --c { syntax: '<color>'; inherits: true; initial-value: lime } "
                     "a { color: var(--c, red) }"},
             Where::Link,
             "#00ff00"},
        Case{"NotInheritedTakesInitialValue",
             {.css = Registered(
                  "@property --c { syntax: '<color>'; inherits: false; initial-value: red }")},
             Where::Link,
             "#ff0000"},
        Case{"InheritedWhereRegistrationSays",
             {.css = Registered(
                  "@property --c { syntax: '<color>'; inherits: true; initial-value: red }")},
             Where::Link,
             "#00ff00"},
        Case{"ValueNotColourTakesInitialValue",
             {.css = "@property --c { syntax: '<color>'; inherits: false; initial-value: lime } "
                     "body { color: #123456 } a { --c: 12px; color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"ValueNotColourInheritsWhereRegistrationInherits",
             {.css = "@property --c { syntax: '<color>'; inherits: true; initial-value: red } "
                     "body { --c: lime } a { --c: 12px; color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"SubstitutedValueNotColourTakesInitialValue",
             {.css = "@property --c { syntax: '<color>'; inherits: false; initial-value: lime } "
                     ":root { --n: 12px } body { color: #123456 } a { --c: var(--n); color: "
                     "var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"ColourThroughVariableIsKept",
             {.css = "@property --c { syntax: '<color>'; inherits: false; initial-value: red } "
                     ":root { --n: lime } a { --c: var(--n); color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"CycleTakesInitialValue",
             {.css = "@property --c { syntax: '<color>'; inherits: false; initial-value: lime } "
                     "a { --c: var(--d); --d: var(--c); color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"InheritKeywordOnNotInherited",
             {.css = "@property --c { syntax: '<color>'; inherits: false; initial-value: red } "
                     "body { --c: lime } a { --c: inherit; color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"InitialKeyword",
             {.css = "@property --c { syntax: '<color>'; inherits: true; initial-value: lime } "
                     "body { --c: red } a { --c: initial; color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"UniversalNotInheritedIsGuaranteedInvalid",
             {.css = "@property --c { syntax: '*'; inherits: false } body { --c: red } "
                     "a { color: var(--c, lime) }"},
             Where::Link,
             "#00ff00"},
        Case{"UniversalInitialValue",
             {.css = "@property --c { syntax: ' * '; inherits: false; initial-value: lime } "
                     "a { color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"UniversalTakesAnyValue",
             {.css = "@property --c { syntax: '*'; inherits: false; initial-value: red } "
                     "body { color: #123456 } a { --c: 12px; color: var(--c) }"},
             Where::Link,
             "#123456"},
        Case{"OtherSyntaxTakenAsUniversal",
             {.css = "@property --c { syntax: '<color> | none'; inherits: false; initial-value: "
                     "lime } body { --c: red } a { color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"LastValidRegistrationWins",
             {.css = Registered(
                  "@property --c { syntax: '<color>'; inherits: true; initial-value: blue } "
                  "@property --c { syntax: '<color>'; inherits: false; initial-value: red }")},
             Where::Link,
             "#ff0000"},
        Case{"InvalidRegistrationReplacesNothing",
             {.css = Registered(
                  "@property --c { syntax: '<color>'; inherits: false; initial-value: red } "
                  "@property --c { syntax: '<color>'; initial-value: blue }")},
             Where::Link,
             "#ff0000"},
        Case{"LaterLayerWinsOverLaterRule",
             {.css = Registered("@layer a, b; "
                                "@layer b { @property --c { syntax: '<color>'; inherits: false; "
                                "initial-value: red } } "
                                "@layer a { @property --c { syntax: '<color>'; inherits: true; "
                                "initial-value: blue } }")},
             Where::Link,
             "#ff0000"},
        Case{"UnlayeredWinsOverLaterLayered",
             {.css = Registered(
                  "@property --c { syntax: '<color>'; inherits: false; initial-value: red } "
                  "@layer a { @property --c { syntax: '<color>'; inherits: true; "
                  "initial-value: blue } }")},
             Where::Link,
             "#ff0000"},
        Case{"SublayerBeforeItsParent",
             {.css = Registered("@layer a { @property --c { syntax: '<color>'; inherits: false; "
                                "initial-value: red } "
                                "@layer inner { @property --c { syntax: '<color>'; inherits: true; "
                                "initial-value: blue } } }")},
             Where::Link,
             "#ff0000"},
        Case{"InFalseMediaNotRegistered",
             {.css = Registered("@media print { @property --c { syntax: '<color>'; "
                                "inherits: false; initial-value: red } }")},
             Where::Link,
             "#00ff00"}),
    CaseName);

// Registrations that are not valid are ignored: --c stays an ordinary inherited property.
INSTANTIATE_TEST_SUITE_P(
    IgnoredRegistrations, CascadeTest,
    testing::Values(
        Case{"NoInherits",
             {.css = Registered("@property --c { syntax: '<color>'; initial-value: red }")},
             Where::Link,
             "#00ff00"},
        Case{"InheritsNotBoolean",
             {.css = Registered(
                  "@property --c { syntax: '<color>'; inherits: no; initial-value: red }")},
             Where::Link,
             "#00ff00"},
        Case{"NoSyntax",
             {.css = Registered("@property --c { inherits: false; initial-value: red }")},
             Where::Link,
             "#00ff00"},
        Case{"ColourWithoutInitialValue",
             {.css = Registered("@property --c { syntax: '<color>'; inherits: false }")},
             Where::Link,
             "#00ff00"},
        Case{"InitialValueNotColour",
             {.css = Registered(
                  "@property --c { syntax: '<color>'; inherits: false; initial-value: 12px }")},
             Where::Link,
             "#00ff00"},
        Case{"SyntaxNotString",
             {.css = Registered(
                  "@property --c { syntax: color; inherits: false; initial-value: red }")},
             Where::Link,
             "#00ff00"},
        Case{"UnknownTypeName",
             {.css = Registered(
                  "@property --c { syntax: '<colour>'; inherits: false; initial-value: red }")},
             Where::Link,
             "#00ff00"},
        Case{"ReservedIdentInSyntax",
             {.css = Registered("@property --c { syntax: '<color> | inherit'; inherits: false; "
                                "initial-value: red }")},
             Where::Link,
             "#00ff00"},
        Case{"MultiplierOnTransformList",
             {.css = Registered("@property --c { syntax: '<transform-list>+'; inherits: "
                                "false; initial-value: red }")},
             Where::Link,
             "#00ff00"},
        Case{"InitialValueWithVariable",
             {.css = Registered(":root { --x: red } @property --c { syntax: '*'; inherits: false; "
                                "initial-value: var(--x) }")},
             Where::Link,
             "#00ff00"},
        Case{"NameNotCustomProperty",
             {.css = Registered(
                  "@property c { syntax: '<color>'; inherits: false; initial-value: red }")},
             Where::Link,
             "#00ff00"},
        Case{"NoBlock", {.css = Registered("@property --c;")}, Where::Link, "#00ff00"}),
    CaseName);

#undef COLVANE_REGISTERED

}  // namespace
}  // namespace colvane::css
