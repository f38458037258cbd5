#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

using AttributeName = std::string;

// A tagged value whose type is fixed when it is made: setting a value of another type
// fails and leaves it unchanged.
class AttributeValue
{
public:
    enum Type : int
    {
        Int = 0,
        Float = 1,
        Bool = 2,
        String = 3,
    };

    explicit AttributeValue(int32_t value) : m_value(value) {}
    explicit AttributeValue(float value) : m_value(value) {}
    explicit AttributeValue(bool value) : m_value(value) {}
    explicit AttributeValue(std::string value) : m_value(std::move(value)) {}
    explicit AttributeValue(const char* value) : m_value(std::string(value)) {}

    Type getType() const { return static_cast<Type>(m_value.index()); }

    // Getters fail (false, out untouched) when the value holds another type.
    bool getInt(int32_t& out) const { return get(out); }
    bool getFloat(float& out) const { return get(out); }
    bool getBool(bool& out) const { return get(out); }
    bool getString(std::string& out) const { return get(out); }

    bool setInt(int32_t value) { return set(value); }
    bool setFloat(float value) { return set(value); }
    bool setBool(bool value) { return set(value); }
    bool setString(std::string value) { return set(std::move(value)); }

    bool operator==(const AttributeValue& other) const = default;

private:
    template <typename T>
    bool get(T& out) const
    {
        const T* held = std::get_if<T>(&m_value);
        if (!held)
            return false;
        out = *held;
        return true;
    }
    template <typename T>
    bool set(T value)
    {
        T* held = std::get_if<T>(&m_value);
        if (!held)
            return false;
        *held = std::move(value);
        return true;
    }

    std::variant<int32_t, float, bool, std::string> m_value;
};

// Named values on nodes, materials, meshes and primitive groups.
class AttributeSet
{
public:
    using Map = std::map<AttributeName, AttributeValue>;

    AttributeSet() = default;
    AttributeSet(const AttributeSet&) = default;
    AttributeSet& operator=(const AttributeSet&) = default;
    virtual ~AttributeSet() = default;

    // Adds the attribute, or replaces the value of one of the same type; an existing
    // attribute of another type is left alone and false returned.
    bool setAttribute(const AttributeName& name, const AttributeValue& value);
    // False when there is no such attribute.
    bool getAttribute(const AttributeName& name, AttributeValue& value) const;
    // The value, or null when absent.
    const AttributeValue* findAttribute(const AttributeName& name) const;
    const Map& getAttributes() const { return m_attributes; }

private:
    Map m_attributes;
};
