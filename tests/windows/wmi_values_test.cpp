// The WMI instance's values as the SMBIOS query reads them, with variants and arrays made by hand
// (Wine's own instance holds only a VT_NULL SMBiosData, so the live query never gets this far).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/windows/wmi_values.h"
#include "platform/smbios_raw_block.h"

namespace bw::platform::windows {
namespace {

// A variant the test owns, made from a value or from a SAFEARRAY it takes over.
class Value {
public:
    // VariantInit marks the variant VT_EMPTY. VariantCopy clears its destination first and
    // VariantClear reads the type tag, so both need this to have run before them.
    Value() { ::VariantInit(&v_); }
    // A deep copy: VariantCopy duplicates a BSTR or SAFEARRAY, so each Value frees its own
    // storage. Declaring the copy operations suppresses the implicit move, so std::move on a Value
    // still copies.
    Value(const Value& other) : Value() { ::VariantCopy(&v_, const_cast<VARIANT*>(&other.v_)); }
    Value& operator=(const Value& other) {
        // VariantCopy releases what the destination held, so an old string or array does not leak.
        if (this != &other) ::VariantCopy(&v_, const_cast<VARIANT*>(&other.v_));
        return *this;
    }
    ~Value() { ::VariantClear(&v_); }
    VARIANT& Get() { return v_; }
    const VARIANT& Get() const { return v_; }

    static Value Null() {
        Value x;
        V_VT(&x.v_) = VT_NULL;
        return x;
    }
    static Value I4(LONG n) {
        Value x;
        V_VT(&x.v_) = VT_I4;
        V_I4(&x.v_) = n;
        return x;
    }
    static Value Text(const wchar_t* t) {
        Value x;
        V_VT(&x.v_) = VT_BSTR;
        // The variant owns the new BSTR from here on, and VariantClear in the destructor frees it.
        V_BSTR(&x.v_) = ::SysAllocString(t);
        return x;
    }
    // The Value takes over the array, so the caller must not destroy it. The element type must be
    // the one the array was created with, because the variant's tag is built from it: VT_UI1 gives
    // VT_ARRAY | VT_UI1.
    static Value Array(VARTYPE element, SAFEARRAY* a) {
        Value x;
        V_VT(&x.v_) = static_cast<VARTYPE>(VT_ARRAY | element);
        V_ARRAY(&x.v_) = a;
        return x;
    }
    // SafeArrayCreateVector of VT_UI1, filled through SafeArrayPutElement.
    static Value Bytes(const std::vector<std::uint8_t>& bytes) {
        // An empty input gives a valid array of zero elements, not a null pointer; the "empty
        // array" case relies on that.
        SAFEARRAY* a = ::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
        for (LONG i = 0; i < static_cast<LONG>(bytes.size()); ++i) {
            // SafeArrayPutElement takes a non-const pointer, so the byte goes through a local
            // copy.
            std::uint8_t b = bytes[static_cast<std::size_t>(i)];
            ::SafeArrayPutElement(a, &i, &b);
        }
        return Array(VT_UI1, a);
    }
    // An array of variants, each holding one of the values.
    static Value Variants(const std::vector<Value>& items) {
        SAFEARRAY* a = ::SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(items.size()));
        // SafeArrayPutElement copies a VARIANT element deeply, so the items keep their own
        // contents and the array frees only its copies.
        for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i)
            ::SafeArrayPutElement(a, &i, const_cast<VARIANT*>(&items[static_cast<std::size_t>(i)].Get()));
        return Array(VT_VARIANT, a);
    }

private:
    VARIANT v_;
};

using Properties = std::map<std::wstring, Value>;

// An instance that answers Get from its properties and fails every other call.
class FakeInstance final : public IWbemClassObject {
public:
    explicit FakeInstance(Properties p) : properties_(std::move(p)) {}
    virtual ~FakeInstance() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the object may be gone by the time it is returned.
        const ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }
    HRESULT STDMETHODCALLTYPE Get(LPCWSTR name, LONG, VARIANT* value, CIMTYPE*, LONG*) override {
        ::VariantInit(value);
        // The lookup is an exact, case-sensitive match, so the names in Instance must be spelled
        // just as the query asks for them.
        const auto it = properties_.find(name);
        // A missing property is a failed call, unlike a property that is present but VT_NULL; the
        // tests cover the two separately. The output stays VT_EMPTY, so clearing it is harmless.
        if (it == properties_.end()) return static_cast<HRESULT>(WBEM_E_NOT_FOUND);
        // The caller gets its own copy and has to clear it; the stored property is untouched.
        return ::VariantCopy(value, &it->second.Get());
    }
// The variadic part holds unnamed parameter types. With override, a signature that does not match
// the interface fails to compile.
#define BW_NOT_IMPLEMENTED(name, ...) \
    HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override { return E_NOTIMPL; }
    BW_NOT_IMPLEMENTED(GetQualifierSet, IWbemQualifierSet**)
    BW_NOT_IMPLEMENTED(Put, LPCWSTR, LONG, VARIANT*, CIMTYPE)
    BW_NOT_IMPLEMENTED(Delete, LPCWSTR)
    BW_NOT_IMPLEMENTED(GetNames, LPCWSTR, LONG, VARIANT*, SAFEARRAY**)
    BW_NOT_IMPLEMENTED(BeginEnumeration, LONG)
    BW_NOT_IMPLEMENTED(Next, LONG, BSTR*, VARIANT*, CIMTYPE*, LONG*)
    BW_NOT_IMPLEMENTED(EndEnumeration)
    BW_NOT_IMPLEMENTED(GetPropertyQualifierSet, LPCWSTR, IWbemQualifierSet**)
    BW_NOT_IMPLEMENTED(Clone, IWbemClassObject**)
    BW_NOT_IMPLEMENTED(GetObjectText, LONG, BSTR*)
    BW_NOT_IMPLEMENTED(SpawnDerivedClass, LONG, IWbemClassObject**)
    BW_NOT_IMPLEMENTED(SpawnInstance, LONG, IWbemClassObject**)
    BW_NOT_IMPLEMENTED(CompareTo, LONG, IWbemClassObject*)
    BW_NOT_IMPLEMENTED(GetPropertyOrigin, LPCWSTR, BSTR*)
    BW_NOT_IMPLEMENTED(InheritsFrom, LPCWSTR)
    BW_NOT_IMPLEMENTED(GetMethod, LPCWSTR, LONG, IWbemClassObject**, IWbemClassObject**)
    BW_NOT_IMPLEMENTED(PutMethod, LPCWSTR, LONG, IWbemClassObject*, IWbemClassObject*)
    BW_NOT_IMPLEMENTED(DeleteMethod, LPCWSTR)
    BW_NOT_IMPLEMENTED(BeginMethodEnumeration, LONG)
    BW_NOT_IMPLEMENTED(NextMethod, LONG, BSTR*, IWbemClassObject**, IWbemClassObject**)
    BW_NOT_IMPLEMENTED(EndMethodEnumeration)
    BW_NOT_IMPLEMENTED(GetMethodQualifierSet, LPCWSTR, IWbemQualifierSet**)
    BW_NOT_IMPLEMENTED(GetMethodOrigin, LPCWSTR, BSTR*)

private:
    Properties properties_;
    // Starts at one for the reference that Next hands to its caller, so that caller's single
    // Release deletes the object.
    ULONG refs_ = 1;
};

// Results that hand out their instances one by one and count what was asked of them.
class FakeResults final : public IEnumWbemClassObject {
public:
    explicit FakeResults(std::vector<Properties> instances) : instances_(std::move(instances)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The fixed counts never reach zero, so reference counting cannot try to free this object.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }  // lives on the test's stack
    HRESULT STDMETHODCALLTYPE Next(LONG, ULONG count, IWbemClassObject** objects, ULONG* returned) override {
        ++next_calls;
        asked += count;
        *returned = 0;
        for (ULONG i = 0; i < count; ++i) {
            // Running out part way is still a success code, with the number delivered in
            // *returned: asking for 3 of 2 instances gives WBEM_S_FALSE and 2.
            if (handed_ == instances_.size()) return WBEM_S_FALSE;
            objects[i] = new FakeInstance(instances_[handed_++]);
            ++*returned;
        }
        return WBEM_S_NO_ERROR;
    }
    BW_NOT_IMPLEMENTED(Reset)
    BW_NOT_IMPLEMENTED(NextAsync, ULONG, IWbemObjectSink*)
    BW_NOT_IMPLEMENTED(Clone, IEnumWbemClassObject**)
    BW_NOT_IMPLEMENTED(Skip, LONG, ULONG)
#undef BW_NOT_IMPLEMENTED
    int next_calls = 0;
    // Sums the requested counts, not the delivered ones, so asking for a batch shows up even when
    // fewer instances exist.
    ULONG asked = 0;

private:
    std::vector<Properties> instances_;
    std::size_t handed_ = 0;
};

Properties Instance(Value size, Value data, LONG major = 2, LONG minor = 8, LONG revision = 0) {
    return {{L"Size", std::move(size)},
            {L"SMBIOSMajorVersion", Value::I4(major)},
            {L"SMBIOSMinorVersion", Value::I4(minor)},
            {L"DmiRevision", Value::I4(revision)},
            {L"SMBiosData", std::move(data)}};
}

// Runs both steps, reading the instance and then building the block. Either one failing gives
// nullopt, so a test using this cannot tell which step refused.
std::optional<std::vector<std::uint8_t>> BlockOf(std::vector<Properties> instances) {
    FakeResults results(std::move(instances));
    const auto table = TableOfFirstInstance(results);
    if (!table) return std::nullopt;
    return RawBlockFromWmi(*table);
}

const std::vector<std::uint8_t> kFive = {0x7F, 0x04, 0x00, 0x00, 0x11};

TEST(WmiValues, ByteArrayWithItsSizeBecomesTheBlock) {
    const auto block = BlockOf({Instance(Value::I4(5), Value::Bytes(kFive), 3, 4, 1)});
    ASSERT_TRUE(block.has_value());
    // The header is a zero, then major 3, minor 4 and revision 1, then the size 5 as four
    // little-endian bytes; the table follows.
    EXPECT_EQ(*block, (std::vector<std::uint8_t>{0, 3, 4, 1, 5, 0, 0, 0, 0x7F, 0x04, 0x00, 0x00, 0x11}));
}

TEST(WmiValues, SizeDecidesTheLengthWhateverTheArrayHolds) {
    struct Case {
        LONG size;
        std::vector<std::uint8_t> table;
    };
    const Case cases[] = {
        {8, {0x7F, 0x04, 0x00, 0x00, 0x11, 0, 0, 0}},  // larger: the rest stays zero
        {3, {0x7F, 0x04, 0x00}},                       // smaller: the extra elements are dropped
    };
    for (const auto& c : cases) {
        const auto block = BlockOf({Instance(Value::I4(c.size), Value::Bytes(kFive))});
        ASSERT_TRUE(block.has_value()) << c.size;
        EXPECT_EQ(std::vector<std::uint8_t>(block->begin() + kRawHeaderSize, block->end()), c.table) << c.size;
        // Byte 4 is the lowest byte of the stored length, enough to compare here because both
        // sizes are below 256.
        EXPECT_EQ((*block)[4], c.size);
    }
}

TEST(WmiValues, VariantElementsAndWideNumbersGiveTheirLowByte) {
    Value ui8;
    V_VT(&ui8.Get()) = VT_UI8;
    // Only the low 32 bits, which are 3, reach the block's length; the high half is there to show
    // that it is dropped.
    V_UI8(&ui8.Get()) = 0x1234567800000003ULL;
    // The low bytes are 0x17F to 0x7F, 4 to 0x04 and -1 to 0xFF.
    const auto block = BlockOf({Instance(ui8, Value::Variants({Value::I4(0x17F), Value::I4(4), Value::I4(-1)}))});
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(*block, (std::vector<std::uint8_t>{0, 2, 8, 0, 3, 0, 0, 0, 0x7F, 0x04, 0xFF}));
}

TEST(WmiValues, WrongTypesAndEmptyArraysGiveNoTable) {
    // Each bound is an element count and a lower bound, so this is 2 by 2. Its four bytes agree
    // with the Size of 4 in that case, leaving the number of dimensions as the reason to refuse
    // it.
    SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
    const struct {
        const char* what;
        Properties instance;
    } cases[] = {
        {"SMBiosData VT_NULL (Wine's instance)", Instance(Value::I4(5), Value::Null())},
        {"SMBiosData a plain number", Instance(Value::I4(5), Value::I4(7))},
        {"array of texts", Instance(Value::I4(5), Value::Array(VT_BSTR, ::SafeArrayCreateVector(VT_BSTR, 0, 2)))},
        {"array of 4-byte numbers", Instance(Value::I4(5), Value::Array(VT_I4, ::SafeArrayCreateVector(VT_I4, 0, 5)))},
        {"variant element holding text", Instance(Value::I4(5), Value::Variants({Value::I4(1), Value::Text(L"x")}))},
        {"two dimensions", Instance(Value::I4(4), Value::Array(VT_UI1, ::SafeArrayCreate(VT_UI1, 2, square)))},
        {"empty array", Instance(Value::I4(5), Value::Bytes({}))},
        {"Size as text", Instance(Value::Text(L"5"), Value::Bytes(kFive))},
        {"Size VT_NULL", Instance(Value::Null(), Value::Bytes(kFive))},
        {"Size 0", Instance(Value::I4(0), Value::Bytes(kFive))},
    };
    for (const auto& c : cases) EXPECT_FALSE(BlockOf({c.instance}).has_value()) << c.what;

    Properties no_size = Instance(Value::I4(5), Value::Bytes(kFive));
    no_size.erase(L"Size");
    EXPECT_FALSE(BlockOf({no_size}).has_value());
    // Revision 9 is set and then erased, so the zero expected in byte 3 is the default for a
    // missing value. Unlike Size, the revision is optional.
    Properties no_revision = Instance(Value::I4(5), Value::Bytes(kFive), 2, 8, 9);
    no_revision.erase(L"DmiRevision");
    const auto block = BlockOf({no_revision});
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ((*block)[3], 0);
}

TEST(WmiValues, OnlyTheFirstInstanceIsAskedForAndUsed) {
    // The two instances differ in size, version and data, so a value taken from the second would
    // fail a check below.
    FakeResults results({Instance(Value::I4(2), Value::Bytes({0xAA, 0xBB}), 2, 7),
                         Instance(Value::I4(5), Value::Bytes(kFive), 3, 0)});
    const auto table = TableOfFirstInstance(results);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->size, 2u);
    EXPECT_EQ(table->major, 2);
    EXPECT_EQ(table->minor, 7);
    EXPECT_EQ(table->data, (std::vector<std::uint8_t>{0xAA, 0xBB}));
    EXPECT_EQ(results.next_calls, 1);
    EXPECT_EQ(results.asked, 1u);

    // With no instances, Next returns WBEM_S_FALSE and a count of zero, which a plain FAILED test
    // would not catch.
    FakeResults none({});
    EXPECT_FALSE(TableOfFirstInstance(none).has_value());
}

}  // namespace
}  // namespace bw::platform::windows
