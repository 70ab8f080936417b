// Exception classes of the run-time layer. Every exception the system raises
// derives from Exception, which carries a Message (ANSI bytes).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  ~Exception() override = default;
  const std::string& Message() const { return message_; }
  void SetMessage(std::string m) { message_ = std::move(m); }
  const char* what() const noexcept override { return message_.c_str(); }
  // Exact class name, as the class library spells it.
  virtual const char* ClassName() const { return "Exception"; }

 private:
  std::string message_;
};

#define MX_DECLARE_EXCEPTION(Name, Base)                     \
  class Name : public Base {                                 \
   public:                                                   \
    using Base::Base;                                        \
    const char* ClassName() const override { return #Name; } \
  };

// Silent exception: HandleException shows nothing for it.
MX_DECLARE_EXCEPTION(EAbort, Exception)
MX_DECLARE_EXCEPTION(EConvertError, Exception)
MX_DECLARE_EXCEPTION(EAssignError, EConvertError)  // TPersistent::Assign with no way to assign
MX_DECLARE_EXCEPTION(EInOutError, Exception)
MX_DECLARE_EXCEPTION(EListError, Exception)
MX_DECLARE_EXCEPTION(EStringListError, Exception)
MX_DECLARE_EXCEPTION(EInvalidOperation, Exception)
MX_DECLARE_EXCEPTION(EInvalidPointer, Exception)
MX_DECLARE_EXCEPTION(EInvalidCast, Exception)  // "as" with an object of another class
MX_DECLARE_EXCEPTION(EStreamError, Exception)
MX_DECLARE_EXCEPTION(EReadError, EStreamError)
MX_DECLARE_EXCEPTION(EWriteError, EStreamError)
MX_DECLARE_EXCEPTION(EFilerError, EStreamError)
MX_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
MX_DECLARE_EXCEPTION(EFOpenError, EStreamError)
MX_DECLARE_EXCEPTION(EFCreateError, EStreamError)
MX_DECLARE_EXCEPTION(EResNotFound, Exception)
MX_DECLARE_EXCEPTION(EComponentError, Exception)
MX_DECLARE_EXCEPTION(EPropertyError, Exception)
MX_DECLARE_EXCEPTION(EIniFileException, Exception)
MX_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
MX_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
MX_DECLARE_EXCEPTION(EOutOfResources, Exception)
MX_DECLARE_EXCEPTION(ERegistryException, Exception)
MX_DECLARE_EXCEPTION(EOleError, Exception)
// A failed COM call: its HRESULT, and the system's text for it when the
// message is empty ("OLE error XXXXXXXX" where there is none).
class EOleSysError : public EOleError {
 public:
  explicit EOleSysError(std::string message) : EOleError(std::move(message)) {}
  EOleSysError(std::string message, int32_t errorCode, int helpContext = 0);
  int32_t ErrorCode() const { return errorCode_; }
  void SetErrorCode(int32_t v) { errorCode_ = v; }
  int HelpContext() const { return helpContext_; }
  const char* ClassName() const override { return "EOleSysError"; }

 private:
  int32_t errorCode_ = 0;
  int helpContext_ = 0;
};
MX_DECLARE_EXCEPTION(EZeroDivide, Exception)
MX_DECLARE_EXCEPTION(ERangeError, Exception)
MX_DECLARE_EXCEPTION(EOverflow, Exception)
MX_DECLARE_EXCEPTION(EInvalidOp, Exception)  // Round/Trunc of a value out of range
