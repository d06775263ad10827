/*
 * Types a user name and password into the login fields of the page a browser shows, and can submit
 * its login form, through the browser's HTML document interfaces. The constructor opens the
 * document and collects its input elements once. FindField walks that collection, reads each
 * element's name attribute as ANSI text and returns the first that a given predicate accepts;
 * FillField sets that element's value. Fill chains user name, password and an optional submit,
 * stopping at the first failure. The three held interface pointers are released in the destructor.
 */
#include "core/link/LoginFormFiller.h"

#include "core/link/LoginFormNames.h"

namespace {

template <typename T> void ReleaseAndClear(T*& pointer)
{
    if (pointer) pointer->Release();
    pointer = nullptr;
}

// A BSTR of an ANSI text; null when out of memory.
BSTR ToBstr(const char* text)
{
    // The size includes the terminator, and SysAllocStringLen adds its own, hence size - 1: "abc"
    // gives size 4 and length 3.
    int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 0) return nullptr;
    BSTR out = SysAllocStringLen(nullptr, size - 1);
    if (out) MultiByteToWideChar(CP_ACP, 0, text, -1, out, size);
    return out;
}

// A value as ANSI text: strings as they are, other values through their
// conversion to text (a missing attribute reads as null: empty text).
HRESULT ToText(VARIANT& value, CString& text)
{
    text.Empty();
    // A null or empty value is empty text and success.
    if (V_VT(&value) == VT_NULL || V_VT(&value) == VT_EMPTY) return S_OK;
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr = VariantChangeType(&converted, &value, 0, VT_BSTR);
    // On a failed conversion the text stays empty and the error is returned.
    if (FAILED(hr)) return hr;
    BSTR wide = V_BSTR(&converted);
    int size = wide ? WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr) : 0;
    // A size of 1 is only the terminator, so the text stays empty.
    if (size > 1) {
        char* buffer = text.GetBuffer(size);
        WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, size, nullptr, nullptr);
        text.ReleaseBuffer();
    }
    VariantClear(&converted);
    return S_OK;
}

HRESULT ItemAt(IHTMLElementCollection* collection, long index, IDispatch** item)
{
    *item = nullptr;
    VARIANT name, position;
    VariantInit(&name);
    V_VT(&name) = VT_I4;
    V_I4(&name) = index;
    VariantInit(&position);
    V_VT(&position) = VT_I4;
    // The index goes in as the name argument, with position 0.
    V_I4(&position) = 0;
    HRESULT hr = collection->item(name, position, item);
    // A null item is turned into a failure, so callers may dereference any item they get.
    if (SUCCEEDED(hr) && !*item) hr = E_FAIL;
    return hr;
}

}  // namespace

CLoginFormFiller::CLoginFormFiller(IWebBrowser2* browser) : m_browser(browser)
{
    // With no browser nothing is opened: fills do nothing and a submit returns E_FAIL.
    if (!m_browser) return;
    m_browser->AddRef();
    IDispatch* document = nullptr;
    m_openResult = m_browser->get_Document(&document);
    if (SUCCEEDED(m_openResult) && !document) m_openResult = E_FAIL;
    if (FAILED(m_openResult)) return;
    // IHTMLDocument3 is the interface that offers getElementsByTagName.
    m_openResult = document->QueryInterface(IID_IHTMLDocument3, reinterpret_cast<void**>(&m_document));
    document->Release();
    if (FAILED(m_openResult)) {
        m_document = nullptr;
        return;
    }
    BSTR tag = SysAllocString(L"input");
    m_openResult = m_document->getElementsByTagName(tag, &m_inputs);
    if (SUCCEEDED(m_openResult) && !m_inputs) m_openResult = E_FAIL;
    // On failure the input list stays null, and every fill then does nothing.
    if (FAILED(m_openResult)) m_inputs = nullptr;
    SysFreeString(tag);
}

CLoginFormFiller::~CLoginFormFiller()
{
    // Each pointer is released once and set to null; any of them may be null here.
    ReleaseAndClear(m_inputs);
    ReleaseAndClear(m_document);
    ReleaseAndClear(m_browser);
}

HRESULT CLoginFormFiller::Fill(const CString& userName, const CSecretString& password, const Rules& rules)
{
    HRESULT hr = FillUserName(userName, rules.typeEmpty);
    // The password is typed only if the user name succeeded, and the form is submitted only if
    // both did.
    if (SUCCEEDED(hr)) hr = FillPassword(password.c_str(), rules.typeEmpty);
    if (SUCCEEDED(hr) && rules.submit) hr = SubmitLoginFormInDocument();
    return hr;
}

HRESULT CLoginFormFiller::FillUserName(const char* text, bool typeEmpty)
{
    return FillField(text, typeEmpty, &IsUserNameFieldName);
}

HRESULT CLoginFormFiller::FillPassword(const char* text, bool typeEmpty)
{
    return FillField(text, typeEmpty, &IsPasswordFieldName);
}

HRESULT CLoginFormFiller::FindField(bool (*matches)(const char*), IHTMLElement** found) const
{
    *found = nullptr;
    // With no inputs the search succeeds with nothing found.
    if (!m_inputs) return S_OK;
    long count = 0;
    HRESULT hr = m_inputs->get_length(&count);
    if (FAILED(hr)) return hr;
    for (long i = 0; i < count; ++i) {
        IDispatch* item = nullptr;
        hr = ItemAt(m_inputs, i, &item);
        if (FAILED(hr)) return hr;
        IHTMLElement* element = nullptr;
        hr = item->QueryInterface(IID_IHTMLElement, reinterpret_cast<void**>(&element));
        item->Release();
        if (FAILED(hr)) return hr;
        BSTR attribute = SysAllocString(L"name");
        VARIANT value;
        VariantInit(&value);
        hr = element->getAttribute(attribute, 0, &value);
        SysFreeString(attribute);
        CString name;
        if (SUCCEEDED(hr)) hr = ToText(value, name);
        VariantClear(&value);
        if (SUCCEEDED(hr) && matches(name)) {
            *found = element;
            return S_OK;
        }
        element->Release();
        // A failure to read a name ends the search with that error.
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

bool CLoginFormFiller::HasLoginField() const
{
    // The user name field is tried first, then the password field.
    for (auto matches : {&IsUserNameFieldName, &IsPasswordFieldName}) {
        IHTMLElement* element = nullptr;
        if (SUCCEEDED(FindField(matches, &element)) && element) {
            element->Release();
            return true;
        }
    }
    return false;
}

HRESULT CLoginFormFiller::FillField(const char* text, bool typeEmpty, bool (*matches)(const char*))
{
    if (!text) text = "";
    // Empty text is typed only with typeEmpty; otherwise the field is left alone and success is
    // returned.
    if (!m_inputs || (!*text && !typeEmpty)) return S_OK;
    IHTMLElement* element = nullptr;
    HRESULT hr = FindField(matches, &element);
    // When no field matches, hr is S_OK and nothing is typed.
    if (FAILED(hr) || !element) return hr;
    VARIANT typed;
    VariantInit(&typed);
    V_VT(&typed) = VT_BSTR;
    V_BSTR(&typed) = ToBstr(text);
    BSTR valueName = SysAllocString(L"value");
    hr = V_BSTR(&typed) ? element->setAttribute(valueName, typed, 0) : E_OUTOFMEMORY;
    SysFreeString(valueName);
    // The text may be a password: wiped before it is freed.
    if (V_BSTR(&typed)) SecureZeroMemory(V_BSTR(&typed), SysStringByteLen(V_BSTR(&typed)));
    VariantClear(&typed);
    element->Release();
    // Counts only values that were set.
    if (SUCCEEDED(hr)) ++m_typedFields;
    return hr;
}

HRESULT CLoginFormFiller::SubmitLoginFormInDocument()
{
    if (!m_browser) return E_FAIL;
    IDispatch* dispatch = nullptr;
    HRESULT hr = m_browser->get_Document(&dispatch);
    // A null document with a success code becomes E_FAIL.
    if (FAILED(hr) || !dispatch) return FAILED(hr) ? hr : E_FAIL;
    IHTMLDocument2* document = nullptr;
    hr = dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document));
    dispatch->Release();
    if (FAILED(hr)) return hr;
    IHTMLElementCollection* forms = nullptr;
    hr = document->get_forms(&forms);
    document->Release();
    if (FAILED(hr) || !forms) return FAILED(hr) ? hr : E_FAIL;
    hr = SubmitLoginForm(forms);
    forms->Release();
    return hr;
}

HRESULT CLoginFormFiller::SubmitLoginForm(IHTMLElementCollection* forms)
{
    if (!forms) return E_POINTER;
    long count = 0;
    HRESULT hr = forms->get_length(&count);
    if (FAILED(hr)) return hr;
    for (long i = 0; i < count; ++i) {
        IDispatch* item = nullptr;
        hr = ItemAt(forms, i, &item);
        if (FAILED(hr)) return hr;
        IHTMLFormElement* form = nullptr;
        hr = item->QueryInterface(IID_IHTMLFormElement, reinterpret_cast<void**>(&form));
        item->Release();
        if (FAILED(hr)) return hr;
        BSTR wide = nullptr;
        bool submitted = false;
        hr = form->get_name(&wide);
        if (SUCCEEDED(hr)) {
            VARIANT value;
            VariantInit(&value);
            V_VT(&value) = VT_BSTR;
            // The variant takes over the name string, so VariantClear frees it.
            V_BSTR(&value) = wide;
            CString name;
            hr = ToText(value, name);
            VariantClear(&value);
            if (SUCCEEDED(hr) && IsLoginFormName(name)) {
                hr = form->submit();
                submitted = true;
            }
        }
        form->Release();
        // Only the first form with a login name is submitted; any error ends the walk.
        if (FAILED(hr) || submitted) return hr;
    }
    return S_OK;
}
