#!/usr/bin/env python3
"""Writes a realistic difference result file of about N difference elements.

The result compares two revisions of an ECU extract: AUTOSAR packages of
software component types (ports, internal behaviours with runnables and
events), port interfaces, data types and compu methods, and ECU configuration
modules with nested containers and parameter and reference values. Most
elements are equal; changed, added and removed elements are spread through
the tree as a comparison of two revisions finds them. The output is valid
against src/result/result_schema.xsd.

The same N and seed always give the same bytes. N counts every ADDED,
CHANGED, REMOVED and EQUAL element; the file holds N of them, or a few more
when the last element written does not fit exactly (the count is printed on
standard error).

With --dense the result is about 72 bytes an element instead of 115, as of
a data dictionary: the packages hold mostly port interfaces and data types,
whose elements are small, and the lines are not indented. A viewer's memory
grows with the elements rather than the bytes, so against the file's size
this is the harder case.

    python3 tools/make_result.py N [-o FILE] [--seed S] [--dense]
"""

import argparse
import random
import sys
from xml.sax.saxutils import escape, quoteattr

ADDED, CHANGED, REMOVED, EQUAL = "ADDED", "CHANGED", "REMOVED", "EQUAL"

WORDS = [
    "Door", "Lock", "Window", "Lifter", "Seat", "Mirror", "Wiper", "Light", "Horn", "Alarm",
    "Speed", "Crash", "Belt", "Climate", "Fan", "Heater", "Key", "Trunk", "Roof", "Sensor",
    "Battery", "Power", "Status", "Request", "Command", "Mode", "Level", "Position", "Timer", "Diag",
]
UNITS = ["MeterPerSecond", "KilometerPerHour", "Percent", "Volt", "Ampere", "Celsius", "Millisecond"]
BASE_TYPES = ["UInt8", "UInt16", "UInt32", "SInt8", "SInt16", "Boolean", "Float32"]


class Node:
    """One difference element: its kind, tag, attributes and content."""

    __slots__ = ("kind", "tag", "attrs", "children", "old", "new")

    def __init__(self, kind, tag, attrs=None, children=None, old=None, new=None):
        self.kind = kind
        self.tag = tag
        self.attrs = attrs or []
        self.children = children or []
        self.old = old
        self.new = new

    def size(self):
        count, stack = 0, [self]
        while stack:
            node = stack.pop()
            count += 1
            stack.extend(node.children)
        return count


class Generator:
    def __init__(self, seed, dense=False):
        self.rng = random.Random(seed)
        self.serial = 0
        self.dense = dense
        self.weights = [k[3 if dense else 2] for k in self.KINDS]

    # Names and values.

    def name(self, suffix=""):
        self.serial += 1
        words = self.rng.sample(WORDS, self.rng.randint(1, 3))
        return "".join(words) + suffix + str(self.serial)

    def ref(self, package, name):
        return "/{}/{}/{}".format(self.ecu, package, name)

    def different(self, old, make):
        new = make()
        while new == old:
            new = make()
        return new

    # Statuses: a changed parent holds mostly equal children, some changed,
    # a few added or removed; every other parent's status is its children's.

    def child_kind(self, parent):
        if parent != CHANGED:
            return parent
        roll = self.rng.random()
        if roll < 0.62:
            return EQUAL
        if roll < 0.84:
            return CHANGED
        return ADDED if roll < 0.92 else REMOVED

    def leaf(self, kind, tag, old, make_new=None, attrs=None):
        if kind == EQUAL:
            return Node(kind, tag, attrs, old=old)
        if kind == REMOVED:
            return Node(kind, tag, attrs, old=old)
        new = self.different(old, make_new) if make_new else old
        if kind == ADDED:
            return Node(kind, tag, attrs, new=new)
        if new == old:
            new = old + "_" + str(self.rng.randint(2, 9))
        return Node(kind, tag, attrs, old=old, new=new)

    def group(self, kind, tag, makers, attrs=None):
        """An element whose children come from `makers`, each a function of
        the child's status; a changed one has at least one child that is not
        equal."""
        kinds = [self.child_kind(kind) for _ in makers]
        if kind == CHANGED and makers and all(k == EQUAL for k in kinds):
            kinds[self.rng.randrange(len(kinds))] = CHANGED
        return Node(kind, tag, attrs, [make(k) for make, k in zip(makers, kinds)])

    def identifiable(self, tag, name, parent_path=None, extra=None):
        attrs = [("short-name", name)]
        if parent_path is not None:
            attrs += [("type-info", tag), ("parent-info", parent_path)]
        return attrs + (extra or [])

    def preset(self, kind):
        return [("ImportModePreset", "Keep")] if kind == ADDED and self.rng.random() < 0.3 else []

    # Software component types.

    def port(self, kind, owner):
        required = self.rng.random() < 0.6
        tag = "R-PORT-PROTOTYPE" if required else "P-PORT-PROTOTYPE"
        ref_tag = "REQUIRED-INTERFACE-TREF" if required else "PROVIDED-INTERFACE-TREF"
        interface = self.ref("PortInterfaces", self.name("_I"))
        makers = [lambda k: self.leaf(k, ref_tag, interface, lambda: self.ref("PortInterfaces", self.name("_I")))]
        if self.rng.random() < 0.5:
            spec = "NONQUEUED-RECEIVER-COM-SPEC" if required else "NONQUEUED-SENDER-COM-SPEC"
            makers.append(lambda k: self.group(k, "REQUIRED-COM-SPECS" if required else "PROVIDED-COM-SPECS", [
                lambda k2: self.group(k2, spec, [
                    lambda k3: self.leaf(k3, "DATA-ELEMENT-REF", interface + "/" + self.name()),
                    lambda k3: self.leaf(k3, "INIT-VALUE", str(self.rng.randint(0, 255)),
                                         lambda: str(self.rng.randint(0, 255))),
                ]),
            ]))
        return self.group(kind, tag, makers, self.identifiable(tag, self.name(), owner, self.preset(kind)))

    def runnable(self, kind):
        period = self.rng.choice(["0.005", "0.01", "0.02", "0.05", "0.1"])
        makers = [
            lambda k: self.leaf(k, "MINIMUM-START-INTERVAL", period, lambda: self.rng.choice(["0.01", "0.02", "0.1"])),
            lambda k: self.leaf(k, "CAN-BE-INVOKED-CONCURRENTLY", "false", lambda: "true"),
            lambda k: self.leaf(k, "SYMBOL", self.name("_Run")),
        ]
        context = [("context-info", str(int(float(period) * 1000)) + " ms")]
        return self.group(kind, "RUNNABLE-ENTITY", makers,
                          self.identifiable("RUNNABLE-ENTITY", self.name("_Run"), None, context + self.preset(kind)))

    def event(self, kind, behavior):
        makers = [
            lambda k: self.leaf(k, "START-ON-EVENT-REF", behavior + "/" + self.name("_Run")),
            lambda k: self.leaf(k, "PERIOD", "0.01", lambda: self.rng.choice(["0.02", "0.05", "0.1"])),
        ]
        return self.group(kind, "TIMING-EVENT", makers, self.identifiable("TIMING-EVENT", self.name("_Ev")))

    def component(self, kind, package):
        tag = self.rng.choice(["APPLICATION-SW-COMPONENT-TYPE"] * 4 + ["SENSOR-ACTUATOR-SW-COMPONENT-TYPE"])
        name = self.name("Ctrl")
        path = self.ref(package, name)
        behavior = path + "/" + name + "_IB"
        ports = self.rng.randint(2, 12)
        runnables = self.rng.randint(1, 6)
        events = self.rng.randint(0, 4)
        makers = [
            lambda k: self.group(k, "PORTS", [lambda k2: self.port(k2, path)] * ports),
            lambda k: self.group(k, "INTERNAL-BEHAVIORS", [
                lambda k2: self.group(k2, "SWC-INTERNAL-BEHAVIOR", [
                    lambda k3: self.group(k3, "RUNNABLES", [self.runnable] * runnables),
                    lambda k3: self.group(k3, "EVENTS", [lambda k4: self.event(k4, behavior)] * events),
                ], self.identifiable("SWC-INTERNAL-BEHAVIOR", name + "_IB")),
            ]),
            lambda k: self.leaf(k, "CATEGORY", "APPLICATION"),
        ]
        return self.group(kind, tag, makers, self.identifiable(tag, name, self.ref(package, "")[:-1], self.preset(kind)))

    # Port interfaces.

    def interface(self, kind, package):
        parent = self.ref(package, "")[:-1]
        if self.rng.random() < 0.65:
            tag = "SENDER-RECEIVER-INTERFACE"
            elements = self.rng.randint(1, 6)
            makers = [
                lambda k: self.leaf(k, "IS-SERVICE", "false", lambda: "true"),
                lambda k: self.group(k, "DATA-ELEMENTS", [lambda k2: self.group(k2, "VARIABLE-DATA-PROTOTYPE", [
                    lambda k3: self.leaf(k3, "TYPE-TREF", self.ref("DataTypes", self.rng.choice(BASE_TYPES)),
                                         lambda: self.ref("DataTypes", self.name("_T"))),
                ], self.identifiable("VARIABLE-DATA-PROTOTYPE", self.name()))] * elements),
            ]
        else:
            tag = "CLIENT-SERVER-INTERFACE"
            operations = self.rng.randint(1, 5)
            makers = [lambda k: self.group(k, "OPERATIONS", [lambda k2: self.group(k2, "CLIENT-SERVER-OPERATION", [
                lambda k3: self.group(k3, "ARGUMENTS", [lambda k4: self.group(k4, "ARGUMENT-DATA-PROTOTYPE", [
                    lambda k5: self.leaf(k5, "TYPE-TREF", self.ref("DataTypes", self.rng.choice(BASE_TYPES)),
                                         lambda: self.ref("DataTypes", self.rng.choice(BASE_TYPES))),
                    lambda k5: self.leaf(k5, "DIRECTION", "IN", lambda: self.rng.choice(["OUT", "INOUT"])),
                ], self.identifiable("ARGUMENT-DATA-PROTOTYPE", self.name()))] * self.rng.randint(0, 3)),
            ], self.identifiable("CLIENT-SERVER-OPERATION", self.name()))] * operations)]
        return self.group(kind, tag, makers, self.identifiable(tag, self.name("_I"), parent, self.preset(kind)))

    # Data types and compu methods.

    def data_type(self, kind, package):
        parent = self.ref(package, "")[:-1]
        if self.rng.random() < 0.7:
            tag = "IMPLEMENTATION-DATA-TYPE"
            makers = [
                lambda k: self.leaf(k, "CATEGORY", "VALUE", lambda: "TYPE_REFERENCE"),
                lambda k: self.group(k, "SW-DATA-DEF-PROPS", [lambda k2: self.group(k2, "SW-DATA-DEF-PROPS-VARIANTS", [
                    lambda k3: self.group(k3, "SW-DATA-DEF-PROPS-CONDITIONAL", [
                        lambda k4: self.leaf(k4, "BASE-TYPE-REF", self.ref("BaseTypes", self.rng.choice(BASE_TYPES)),
                                             lambda: self.ref("BaseTypes", self.rng.choice(BASE_TYPES))),
                        lambda k4: self.leaf(k4, "COMPU-METHOD-REF", self.ref("DataTypes", self.name("_Cm"))),
                    ]),
                ])]),
            ]
            return self.group(kind, tag, makers, self.identifiable(tag, self.name("_T"), parent, self.preset(kind)))
        tag = "COMPU-METHOD"
        scales = self.rng.randint(1, 4)
        makers = [
            lambda k: self.leaf(k, "CATEGORY", "LINEAR", lambda: "TEXTTABLE"),
            lambda k: self.leaf(k, "UNIT-REF", self.ref("Units", self.rng.choice(UNITS)),
                                lambda: self.ref("Units", self.rng.choice(UNITS))),
            lambda k: self.group(k, "COMPU-PHYS-TO-INTERNAL", [lambda k2: self.group(k2, "COMPU-SCALES", [
                lambda k3: self.group(k3, "COMPU-SCALE", [
                    lambda k4: self.leaf(k4, "LOWER-LIMIT", "0", lambda: str(self.rng.randint(1, 10))),
                    lambda k4: self.leaf(k4, "UPPER-LIMIT", str(self.rng.randint(100, 65535)),
                                         lambda: str(self.rng.randint(100, 65535))),
                ]),
            ] * scales)]),
        ]
        return self.group(kind, tag, makers, self.identifiable(tag, self.name("_Cm"), parent, self.preset(kind)))

    # ECU configuration.

    def parameter(self, kind, definition):
        name = definition + self.rng.choice(["Length", "Priority", "Id", "Timeout", "Enabled", "Size", "Mode"])
        if self.rng.random() < 0.7:
            return self.leaf(kind, "ECUC-NUMERICAL-PARAM-VALUE", str(self.rng.randint(0, 4096)),
                             lambda: str(self.rng.randint(0, 4096)), [("context-info", name)])
        return self.leaf(kind, "ECUC-TEXTUAL-PARAM-VALUE", self.rng.choice(["ON", "OFF", "AUTO"]),
                         lambda: self.rng.choice(["ON", "OFF", "AUTO", "MANUAL"]), [("context-info", name)])

    def container(self, kind, module, depth):
        definition = module + self.rng.choice(["General", "Block", "Channel", "Config", "Mapping", "Descriptor"])
        makers = [
            lambda k: self.leaf(k, "DEFINITION-REF", "/AUTOSAR/EcucDefs/" + module + "/" + definition),
            lambda k: self.group(k, "PARAMETER-VALUES",
                                 [lambda k2: self.parameter(k2, definition)] * self.rng.randint(1, 8)),
        ]
        if self.rng.random() < 0.35:
            makers.append(lambda k: self.group(k, "REFERENCE-VALUES", [
                lambda k2: self.leaf(k2, "ECUC-REFERENCE-VALUE", self.ref("EcucValues", self.name()),
                                     lambda: self.ref("EcucValues", self.name()), [("context-info", definition + "Ref")]),
            ] * self.rng.randint(1, 3)))
        if depth < 3 and self.rng.random() < 0.3:
            makers.append(lambda k: self.group(k, "SUB-CONTAINERS", [
                lambda k2: self.container(k2, module, depth + 1)] * self.rng.randint(1, 4)))
        attrs = self.identifiable("ECUC-CONTAINER-VALUE", definition + "_" + self.name(), None,
                                  [("context-info", definition)] + self.preset(kind))
        return self.group(kind, "ECUC-CONTAINER-VALUE", makers, attrs)

    def ecuc_module(self, kind, package):
        module = self.rng.choice(["NvM", "Com", "Rte", "Dem", "Dcm", "CanIf", "PduR", "Os", "EcuM", "BswM"])
        containers = self.rng.randint(3, 40)
        makers = [
            lambda k: self.leaf(k, "DEFINITION-REF", "/AUTOSAR/EcucDefs/" + module),
            lambda k: self.leaf(k, "IMPLEMENTATION-CONFIG-VARIANT", "VARIANT-PRE-COMPILE",
                                lambda: "VARIANT-POST-BUILD"),
            lambda k: self.group(k, "CONTAINERS", [lambda k2: self.container(k2, module, 0)] * containers),
        ]
        tag = "ECUC-MODULE-CONFIGURATION-VALUES"
        return self.group(kind, tag, makers,
                          self.identifiable(tag, module + "_" + self.name(), self.ref(package, "")[:-1]))

    # The whole file.

    # Each kind of package with its weight in a result and in a dense one.
    KINDS = [
        ("SwComponentTypes", "component", 35, 3),
        ("PortInterfaces", "interface", 15, 47),
        ("DataTypes", "data_type", 15, 47),
        ("EcucValues", "ecuc_module", 35, 3),
    ]

    def top_kind(self):
        roll = self.rng.random()
        if roll < 0.55:
            return EQUAL
        if roll < 0.85:
            return CHANGED
        return ADDED if roll < 0.93 else REMOVED

    def package(self, title, maker, budget):
        """An AR-PACKAGE with its ELEMENTS, of at most `budget` elements
        where small elements can fill it, and its size."""
        name = "{}_{}".format(title, self.serial + 1)
        elements, used = [], 2
        target = min(budget, self.rng.randint(30, 3000))
        while used < target:
            element = getattr(self, maker)(self.top_kind(), name)
            size = element.size()
            tries = 0
            while used + size > budget and tries < 20:
                element = self.data_type(EQUAL, name)
                size = element.size()
                tries += 1
            elements.append(element)
            used += size
        kind = CHANGED if any(e.kind != EQUAL for e in elements) else EQUAL
        return Node(kind, "AR-PACKAGE", [("short-name", name)], [Node(kind, "ELEMENTS", children=elements)]), used

    def packages(self, count):
        """The packages of the ECU, one at a time, `count` elements in all
        with the four that hold them; at least one of them is not equal."""
        used, changed = 4, False
        while used < count:
            title, maker = self.rng.choices(self.KINDS, weights=self.weights)[0][:2]
            package, size = self.package(title, maker, count - used)
            changed = changed or package.kind != EQUAL
            used += size
            yield package
        if not changed:
            yield Node(ADDED, "AR-PACKAGE", [("short-name", "Added")])
            used += 1
        self.count = used


def write_node(out, root, depth, step):
    # Depth first without recursion: an entry is a node to open or, as a
    # string, the closing tag to write. step is the indentation of a level.
    stack = [(root, depth)]
    chunk = []
    while stack:
        node, depth = stack.pop()
        indent = step * depth
        if isinstance(node, str):
            chunk.append(indent + node + "\n")
            continue
        attrs = "".join(" {}={}".format(k, quoteattr(v)) for k, v in [("type", node.tag)] + node.attrs)
        values = ""
        if node.kind == EQUAL:
            if node.old is not None:
                values = "<VALUE>{}</VALUE>".format(escape(node.old))
        else:
            if node.old is not None:
                values += "<OLD>{}</OLD>".format(escape(node.old))
            if node.new is not None:
                values += "<NEW>{}</NEW>".format(escape(node.new))
        if node.children:
            chunk.append("{}<{}{}>{}\n".format(indent, node.kind, attrs, values))
            stack.append(("</{}>".format(node.kind), depth))
            stack.extend((child, depth + 1) for child in reversed(node.children))
        elif values:
            chunk.append("{}<{}{}>{}</{}>\n".format(indent, node.kind, attrs, values, node.kind))
        else:
            chunk.append("{}<{}{}/>\n".format(indent, node.kind, attrs))
    out.write("".join(chunk))


def write(out, generator, count):
    generator.ecu = generator.rng.choice(["BodyCtrl", "DoorCtrl", "Gateway", "SeatCtrl", "ClimateCtrl"])
    ecu = generator.ecu
    out.write('<?xml version="1.0" encoding="UTF-8"?>\n<RESULT>\n')
    base = "C:\\Projects\\{0}\\{{}}\\{0}_Extract.arxml".format(ecu)
    out.write('  <MASTER-FILE file={} last-change="2026-11-30T16:02:11"/>\n'.format(quoteattr(base.format("master"))))
    out.write('  <MODIFIED-FILE file={} last-change="2026-12-18T09:41:57"/>\n'.format(quoteattr(base.format("work"))))
    out.write("  <CONFIGURATION>\n    <USE-UUID>0</USE-UUID>\n"
              "    <ELEMENT-FILTER>AR-PACKAGE;ECUC-MODULE-CONFIGURATION-VALUES</ELEMENT-FILTER>\n"
              "    <FILTER-EQUAL-ELEMENTS>0</FILTER-EQUAL-ELEMENTS>\n  </CONFIGURATION>\n")
    out.write('  <CHANGED type="AUTOSAR">\n    <CHANGED type="AR-PACKAGES">\n'
              '      <CHANGED type="AR-PACKAGE" short-name={}>\n        <CHANGED type="AR-PACKAGES">\n'.format(quoteattr(ecu)))
    for package in generator.packages(count):
        write_node(out, package, 5, "" if generator.dense else "  ")
    out.write("        </CHANGED>\n      </CHANGED>\n    </CHANGED>\n  </CHANGED>\n</RESULT>\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("count", type=int, help="difference elements, 1,000 to 3,000,000")
    parser.add_argument("-o", "--output", help="the file to write (default: standard output)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--dense", action="store_true", help="about 72 bytes an element instead of 115")
    args = parser.parse_args()
    if args.count < 10:
        parser.error("count must be at least 10")
    generator = Generator(args.seed, args.dense)
    if args.output:
        with open(args.output, "w", encoding="utf-8", newline="\n") as out:
            write(out, generator, args.count)
    else:
        write(sys.stdout, generator, args.count)
    print("{} difference elements".format(generator.count), file=sys.stderr)


if __name__ == "__main__":
    main()
