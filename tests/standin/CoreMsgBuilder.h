/*
 * Msg and Cmd each create one core object in their constructor and call Release on it in their
 * destructor. Their setters copy each wide string into a temporary BSTR, pass it to the object and
 * free it as soon as the call returns, so the object has to keep its own copy of any string it
 * holds on to. Each setter returns the builder, so calls chain. Chat builds a filled-in message.
 * The conversion operators hand out the raw interface pointer without adding a reference.
 */
#pragma once
// The core's message and command objects as the core hands them over, built by the tests of the
// view library that takes them.
#include "platform/QorCore/IQorCmd.h"
#include "platform/QorCore/IQorMsg.h"
#include "standin/QorCore/CQorCmdObject.h"
#include "standin/QorCore/CQorMsgObject.h"
#include <initializer_list>
#include <utility>

class Msg {
public:
    Msg() : m_p(new CQorMsgObject) {}
    ~Msg() { m_p->Release(); }
    // The moved-from builder gets a fresh empty object instead of null, so its destructor can
    // still call Release; this is what lets Chat return a Msg by value.
    Msg(Msg&& other) noexcept : m_p(other.m_p) { other.m_p = new CQorMsgObject; }
    Msg(const Msg&) = delete;
    Msg& operator=(const Msg&) = delete;
    // set points to any IQorMsg setter that takes one BSTR, such as &IQorMsg::put_Sender; its
    // HRESULT is dropped.
    Msg& Set(HRESULT (STDMETHODCALLTYPE IQorMsg::*set)(BSTR), const wchar_t* value)
    {
        BSTR b = ::SysAllocString(value);
        (m_p->*set)(b);
        ::SysFreeString(b);
        return *this;
    }
    Msg& File(const wchar_t* path)
    {
        BSTR b = ::SysAllocString(path);
        m_p->AddFile(b);
        ::SysFreeString(b);
        return *this;
    }
    Msg& Receiver(const wchar_t* account, const wchar_t* name)
    {
        BSTR a = ::SysAllocString(account), n = ::SysAllocString(name);
        m_p->AddReceiver(a, n);
        ::SysFreeString(a);
        ::SysFreeString(n);
        return *this;
    }
    IQorMsg* operator->() { return m_p; }
    operator IQorMsg*() { return m_p; }

private:
    IQorMsg* m_p;
};

inline Msg Chat(const wchar_t* id, const wchar_t* sender, const wchar_t* text)
{
    Msg m;
    m.Set(&IQorMsg::put_MsgID, id).Set(&IQorMsg::put_Sender, sender).Set(&IQorMsg::put_Subject, text);
    // Every message built by Chat gets this same send time.
    m.Set(&IQorMsg::put_SendTime, L"2026-03-04 10:20:30");
    return m;
}

// A command of the core: its name, string arguments, integer arguments and named fields.
class Cmd {
public:
    explicit Cmd(const wchar_t* name) : m_p(new CQorCmdObject)
    {
        BSTR b = ::SysAllocString(name);
        m_p->put_Name(b);
        ::SysFreeString(b);
    }
    ~Cmd() { m_p->Release(); }
    Cmd(const Cmd&) = delete;
    Cmd& operator=(const Cmd&) = delete;
    Cmd& Int(long n)
    {
        m_p->AddIntArg(n);
        return *this;
    }
    Cmd& Str(const std::wstring& text)
    {
        // The explicit length keeps any zero characters inside text; SysAllocString would stop at
        // the first one.
        BSTR b = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        m_p->AddStrArg(b);
        ::SysFreeString(b);
        return *this;
    }
    Cmd& Field(const wchar_t* name, const wchar_t* value)
    {
        BSTR n = ::SysAllocString(name), v = ::SysAllocString(value);
        m_p->SetField(n, v);
        ::SysFreeString(n);
        ::SysFreeString(v);
        return *this;
    }
    operator IQorCmd*() { return m_p; }

private:
    IQorCmd* m_p;
};
