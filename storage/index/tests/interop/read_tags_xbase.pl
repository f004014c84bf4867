#!/usr/bin/perl
# Perl XBase as an outside judge of our .mdx files.
#   read_tags_xbase.pl TABLE.dbf           the tag names, one a line
#   read_tags_xbase.pl TABLE.dbf TAG FIELD the records in that tag's order:
#                                          "recno|field value" (trailing blanks cut)
use strict;
use warnings;
use XBase;
use XBase::Index;

my ($dbf, $tag, $field) = @ARGV;
(my $mdx = $dbf) =~ s/\.dbf$/.mdx/i;
if (!defined $tag) {
  my $index = XBase::Index->new($mdx) or die XBase::Index->errstr;
  print "$_\n" for $index->tags;
  exit 0;
}
my $table = XBase->new($dbf) or die XBase->errstr;
my $cursor = $table->prepare_select_with_index([$mdx, $tag], $field) or die $table->errstr;
while (my @row = $cursor->fetch) {
  my $value = $row[0];
  $value =~ s/\s+$//;
  $value =~ s/^\s+//;
  print $cursor->last_fetched + 1, "|$value\n";
}
