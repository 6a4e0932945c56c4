#!/usr/bin/env python3
"""Writes a pair of AUTOSAR files, a master and a modified version, of about
the size asked for: packages of software components with ports and of ECU
configuration containers with parameter values. The modified file differs in
about the share of elements asked for: changed values, added, removed and
reordered objects. Seeded and deterministic: the same arguments give the same
bytes.

    tools/make_autosar_pair.py --megabytes 75 --seed 1 master.arxml modified.arxml
"""
import argparse
import random

HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
        '<AUTOSAR xmlns="http://autosar.org/schema/r4.0" '
        'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
        'xsi:schemaLocation="http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd">\n  <AR-PACKAGES>\n')
TAIL = '  </AR-PACKAGES>\n</AUTOSAR>\n'


def component(index, ports, change):
    lines = [f'        <APPLICATION-SW-COMPONENT-TYPE UUID="c{index:08x}">\n',
             f'          <SHORT-NAME>Swc{index}</SHORT-NAME>\n          <PORTS>\n']
    for port in ports:
        kind, name, target = port
        tag = 'R-PORT-PROTOTYPE' if kind == 'R' else 'P-PORT-PROTOTYPE'
        ref = 'REQUIRED-INTERFACE-TREF' if kind == 'R' else 'PROVIDED-INTERFACE-TREF'
        lines.append(f'            <{tag}>\n              <SHORT-NAME>{name}</SHORT-NAME>\n'
                     f'              <{ref} DEST="SENDER-RECEIVER-INTERFACE">{target}</{ref}>\n'
                     f'            </{tag}>\n')
    lines.append('          </PORTS>\n        </APPLICATION-SW-COMPONENT-TYPE>\n')
    return ''.join(lines)


def container(index, values):
    lines = [f'        <ECUC-CONTAINER-VALUE>\n          <SHORT-NAME>OsTask_{index}</SHORT-NAME>\n'
             '          <DEFINITION-REF DEST="ECUC-PARAM-CONF-CONTAINER-DEF">/Os/OsTask</DEFINITION-REF>\n'
             '          <PARAMETER-VALUES>\n']
    for name, value in values:
        lines.append('            <ECUC-NUMERICAL-PARAM-VALUE>\n'
                     f'              <DEFINITION-REF DEST="ECUC-INTEGER-PARAM-DEF">/Os/OsTask/{name}</DEFINITION-REF>\n'
                     f'              <VALUE>{value}</VALUE>\n            </ECUC-NUMERICAL-PARAM-VALUE>\n')
    lines.append('          </PARAMETER-VALUES>\n        </ECUC-CONTAINER-VALUE>\n')
    return ''.join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--megabytes', type=float, default=1.0)
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--percent', type=float, default=1.0, help='share of elements that differ')
    parser.add_argument('master')
    parser.add_argument('modified')
    arguments = parser.parse_args()
    rng = random.Random(arguments.seed)
    share = arguments.percent / 100.0
    target = int(arguments.megabytes * 1024 * 1024)
    with open(arguments.master, 'w', newline='\n') as master, open(arguments.modified, 'w', newline='\n') as modified:
        master.write(HEAD)
        modified.write(HEAD)
        written = len(HEAD)
        package = 0
        while written < target:
            opening = f'    <AR-PACKAGE>\n      <SHORT-NAME>Pkg{package}</SHORT-NAME>\n      <ELEMENTS>\n'
            master.write(opening)
            modified.write(opening)
            written += len(opening)
            for item in range(100):
                index = package * 100 + item
                if item % 2 == 0:
                    ports = [(rng.choice('RP'), f'Port{p}', f'/If/If{rng.randrange(1000)}') for p in range(8)]
                    changed = list(ports)
                    for p in range(len(changed)):
                        if rng.random() < share * 3:
                            kind, name, _ = changed[p]
                            changed[p] = (kind, name, f'/If/If{rng.randrange(1000)}_new')
                    if rng.random() < share * 3:
                        changed.append(('P', f'PortNew{index}', '/If/Added_I'))
                    if rng.random() < share * 3 and len(changed) > 1:
                        del changed[0]
                    if rng.random() < share * 3:
                        changed.reverse()
                    old, new = component(index, ports, False), component(index, changed, True)
                else:
                    values = [(f'Param{v}', rng.randrange(100000)) for v in range(8)]
                    changed = [(name, value + 1 if rng.random() < share * 3 else value) for name, value in values]
                    old, new = container(index, values), container(index, changed)
                master.write(old)
                modified.write(new)
                written += len(old)
            closing = '      </ELEMENTS>\n    </AR-PACKAGE>\n'
            master.write(closing)
            modified.write(closing)
            written += len(closing)
            package += 1
        master.write(TAIL)
        modified.write(TAIL)


if __name__ == '__main__':
    main()
