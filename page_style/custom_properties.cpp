#include "page_style/custom_properties.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace colvane::css::detail {
namespace {

/// Component values that var() substitution may produce for one element (about 6 MiB). A value
/// that would grow beyond is invalid at computed-value time, so that a few custom properties that
/// each repeat the previous one many times cannot exhaust memory.
constexpr std::size_t kMaxSubstitutedValues = std::size_t{1} << 16;
/// How deep substitution may recurse, through nested blocks and functions of a value and through
/// custom properties that refer to each other; deeper values are invalid at computed-value time.
constexpr std::size_t kMaxSubstitutionDepth = 512;
/// How deeply a substituted value may nest, as deep as the parser lets a sheet nest, so that
/// whatever reads the value meets no deeper nesting than a sheet can have.
constexpr std::size_t kMaxValueNesting = 256;

std::size_t DeepSize(std::span<const ComponentValue> values) {
    std::size_t size = values.size();
    for (const ComponentValue& value : values) size += DeepSize(value.children);
    return size;
}

}  // namespace

Substitution::Substitution(ElementDeclarations& declarations,
                           std::shared_ptr<const CustomMap> inherited,
                           const PropertyRegistry* registry)
    : inherited_(std::move(inherited)), registry_(registry) {
    if (declarations.custom.empty()) {
        computed_ = inherited_;
        return;
    }
    // Resolved in the order the winning declarations appear, so that the result does not
    // depend on the order of a hash table when the bounds cut a long chain.
    std::vector<std::pair<std::uint32_t, std::string_view>> order;
    for (auto& [name, candidates] : declarations.custom) {
        Slot& slot = slots_[name];
        const Candidate* winner = Winner(candidates);
        order.emplace_back(winner ? winner->priority.order : 0, name);
        const PropertyRegistration* registration = Registration(name);
        const WideKeyword keyword = winner ? winner->declaration->keyword : WideKeyword::Unset;
        if (registration != nullptr && keyword != WideKeyword::None) {
            slot.state = State::Done;
            slot.value = Defaulted(name, *registration, keyword);
        } else if (keyword == WideKeyword::Initial) {
            slot.state = State::Done;
        } else if (keyword == WideKeyword::Inherit || keyword == WideKeyword::Unset) {
            slot.state = State::Done;
            if (const CustomValue* value = Inherited(name)) slot.value = *value;
        } else if (!winner->declaration->hasVar) {
            slot.state = State::Done;
            const std::span<const ComponentValue> values = winner->declaration->value;
            if (registration != nullptr && !MatchesSyntax(registration->syntax, values)) {
                slot.value = Defaulted(name, *registration, WideKeyword::Unset);
            } else {
                slot.value = CustomValue{values, nullptr, DeepSize(values), NestingDepth(values)};
            }
        } else {
            slot.declared = winner->declaration->value;
        }
    }
    std::sort(order.begin(), order.end());
    auto computed = std::make_shared<CustomMap>();
    computed->parent = inherited_;
    for (const auto& [position, name] : order) {
        const CustomValue* value = Resolve(name);
        computed->own.emplace(name, value ? std::optional<CustomValue>(*value) : std::nullopt);
    }
    computed_ = std::move(computed);
}

std::optional<ComponentValues> Substitution::Substitute(std::span<const ComponentValue> value) {
    ComponentValues out;
    std::size_t nesting = 0;
    if (!SubstituteInto(value, out, 0, nesting)) return std::nullopt;
    return out;
}

const PropertyRegistration* Substitution::Registration(std::string_view name) const {
    return registry_ ? registry_->Find(name) : nullptr;
}

std::optional<CustomValue> Substitution::Defaulted(std::string_view name,
                                                   const PropertyRegistration& registration,
                                                   WideKeyword keyword) const {
    const bool inherit = keyword == WideKeyword::Inherit ||
                         (keyword != WideKeyword::Initial && registration.inherits);
    if (inherit) {
        if (const CustomValue* value = Inherited(name)) return *value;
    }
    if (!registration.initialValue) return std::nullopt;
    const ComponentValues& initial = *registration.initialValue;
    return CustomValue{initial, nullptr, DeepSize(initial), NestingDepth(initial)};
}

const CustomValue* Substitution::Resolve(std::string_view name) {
    auto it = slots_.find(name);
    if (it == slots_.end()) {
        const PropertyRegistration* registration = Registration(name);
        if (registration == nullptr) return Inherited(name);
        it = slots_.try_emplace(name).first;
        it->second.state = State::Done;
        it->second.value = Defaulted(name, *registration, WideKeyword::Unset);
    }
    Slot& slot = it->second;
    if (slot.state == State::Done) return slot.value ? &*slot.value : nullptr;
    if (slot.state == State::InProgress) {
        cycleFloor_ = std::min(cycleFloor_, slot.depth);
        return nullptr;
    }
    if (depth_ >= kMaxSubstitutionDepth) {
        slot.state = State::Done;
        const std::string_view outer = std::exchange(resolving_, name);
        Bounded();
        resolving_ = outer;
        return nullptr;
    }
    slot.state = State::InProgress;
    slot.depth = depth_++;
    auto out = std::make_shared<ComponentValues>();
    std::size_t nesting = 0;
    const std::string_view outer = std::exchange(resolving_, name);
    const bool valid = SubstituteInto(slot.declared, *out, 0, nesting);
    resolving_ = outer;
    --depth_;
    slot.state = State::Done;
    const PropertyRegistration* registration = Registration(name);
    // Invalid at computed-value time: a registered property takes its default, as for unset.
    const auto invalid = [&]() -> const CustomValue* {
        if (registration == nullptr) return nullptr;
        slot.value = Defaulted(name, *registration, WideKeyword::Unset);
        return slot.value ? &*slot.value : nullptr;
    };
    if (cycleFloor_ <= slot.depth) {
        // On a cycle: every property of the cycle is invalid, whatever its fallbacks.
        if (cycleFloor_ == slot.depth) cycleFloor_ = kNoCycle;
        return invalid();
    }
    if (!valid) return invalid();
    if (registration != nullptr && !MatchesSyntax(registration->syntax, TrimWhitespace(*out))) {
        return invalid();
    }
    slot.value = CustomValue{*out, out, DeepSize(*out), nesting};
    return &*slot.value;
}

bool Substitution::Count(std::size_t values) {
    produced_ += values;
    return produced_ <= kMaxSubstitutedValues || Bounded();
}

bool Substitution::Bounded() {
    if (!bounded_) boundedName_ = resolving_;
    bounded_ = true;
    return false;
}

bool Substitution::SubstituteInto(std::span<const ComponentValue> values, ComponentValues& out,
                                  std::size_t level, std::size_t& nesting) {
    for (const ComponentValue& value : values) {
        if (value.isFunction("var")) {
            const std::optional<VarReference> reference = ParseVarFunction(value);
            if (!reference) return false;
            if (const CustomValue* resolved = Resolve(reference->name)) {
                if (!Count(resolved->size)) return false;
                if (level + resolved->nesting > kMaxValueNesting) return Bounded();
                nesting = std::max(nesting, level + resolved->nesting);
                out.insert(out.end(), resolved->values.begin(), resolved->values.end());
            } else if (!reference->hasFallback) {
                return false;
            } else if (depth_ >= kMaxSubstitutionDepth) {
                return Bounded();
            } else {
                ++depth_;
                const bool valid = SubstituteInto(reference->fallback, out, level, nesting);
                --depth_;
                if (!valid) return false;
            }
        } else if (value.kind != ComponentValue::Kind::Token) {
            if (!Count(1)) return false;
            if (level + 1 > kMaxValueNesting || depth_ >= kMaxSubstitutionDepth) return Bounded();
            nesting = std::max(nesting, level + 1);
            ComponentValue copy{value.kind, value.token, {}};
            ++depth_;
            const bool valid = SubstituteInto(value.children, copy.children, level + 1, nesting);
            --depth_;
            if (!valid) return false;
            out.push_back(std::move(copy));
        } else {
            if (!Count(1)) return false;
            out.push_back(value);
        }
    }
    return true;
}

}  // namespace colvane::css::detail
